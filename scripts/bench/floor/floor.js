// The benchmark's floor: an animation-frame loop that changes one text once
// a second and nothing else, in the program's own window and web view.
const text = document.getElementById('text');
const start = performance.now();
let shown = -1;
const onFrame = (now) => {
  const second = Math.floor((now - start) / 1000);
  if (second !== shown) {
    shown = second;
    text.textContent = String(second);
  }
  requestAnimationFrame(onFrame);
};
requestAnimationFrame(onFrame);

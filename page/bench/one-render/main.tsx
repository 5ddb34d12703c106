// The host benchmark's one-render page: the floor page (an animation-frame loop
// that changes one text a second), drawn by one component of the page's view
// library that publishes the frame's time to its state and so renders on
// every animation frame, as the HUD's shell does while its clock runs. It
// shows what a render per frame costs by itself in the program's engine.
import { render } from 'preact';
import { useEffect, useState } from 'preact/hooks';

function OneRender() {
  const [now, publish] = useState(() => performance.now());
  const [start] = useState(now);
  useEffect(() => {
    let frame = requestAnimationFrame(function onFrame(time) {
      publish(time);
      frame = requestAnimationFrame(onFrame);
    });
    return () => cancelAnimationFrame(frame);
  }, []);
  return <div id="text">{Math.max(0, Math.floor((now - start) / 1000))}</div>;
}

render(<OneRender />, document.getElementById('root')!);

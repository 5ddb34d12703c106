// Values that only move what is drawn are kept at the resolution of the
// screen: a change smaller than one device pixel repaints without showing
// anything, and while the clock runs that would happen on every frame.

/** `fraction` rounded to the nearest of `steps` equal parts; unchanged when the steps are unknown. */
export function snapFraction(fraction: number, steps: number): number {
  if (!(steps >= 1) || !Number.isFinite(steps)) return fraction;
  return Math.round(fraction * steps) / steps;
}

/** Device pixels in `cssPixels` at the screen's ratio, at least one. */
export function devicePixels(cssPixels: number, ratio: number): number {
  const scale = ratio > 0 && Number.isFinite(ratio) ? ratio : 1;
  return Math.max(1, Math.round(Math.max(0, cssPixels) * scale));
}

/** The current device pixel ratio; 1 where the page has none. */
export function pixelRatio(): number {
  return typeof window !== 'undefined' && window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
}

// A value kept from one render to the next and made again only when one of
// its inputs changed: what `useMemo` does, without being a hook and without
// the array of inputs and the closure that a hook call allocates. While the
// clock runs the shell and the timeline render on every animation frame,
// and in the web view's engine every object a frame leaves behind costs
// more than the work that made it (fresh heap pages are committed again and
// again). So those frames keep their values, and the props of the views
// they hand on, in these, held by one hook for the life of the view.
//
// Keep data in them, not elements: an element the renderer has drawn keeps
// the tree it was first drawn in (and its nodes, even once they are gone
// from the page) for as long as it is kept.

const unset = Symbol('unset');

export class Kept<T> {
  private a: unknown = unset;
  private b: unknown;
  private c: unknown;
  private d: unknown;
  private e: unknown;
  private f: unknown;
  private g: unknown;
  private h: unknown;
  private i: unknown;
  private j: unknown;
  /** What was made from the inputs of the last `changed` that returned true. */
  value!: T;

  /**
   * Whether any input differs (by ===) from those of the last call, or this
   * is the first call; the inputs are kept for the next call.
   */
  changed(a?: unknown, b?: unknown, c?: unknown, d?: unknown, e?: unknown, f?: unknown, g?: unknown, h?: unknown, i?: unknown, j?: unknown): boolean {
    if (
      this.a === a &&
      this.b === b &&
      this.c === c &&
      this.d === d &&
      this.e === e &&
      this.f === f &&
      this.g === g &&
      this.h === h &&
      this.i === i &&
      this.j === j
    )
      return false;
    this.a = a;
    this.b = b;
    this.c = c;
    this.d = d;
    this.e = e;
    this.f = f;
    this.g = g;
    this.h = h;
    this.i = i;
    this.j = j;
    return true;
  }

  /** Forgets the inputs (and the value), so that the next `changed` is true. */
  clear(): void {
    this.a = unset;
    this.value = undefined as T;
  }
}

// While the clock runs the shell renders on every animation frame, and most
// of the HUD does not depend on the clock's place. A pure view renders again
// only when one of its inputs changed, so such a frame leaves it untouched.
//
// Written here rather than taken as `memo` from preact/compat: importing the
// compatibility layer installs global hooks that rewrite the props of every
// element the page renders (onChange on a number field becomes an input
// handler, onFocus and onBlur become focusin and focusout), which would make
// the settings fields commit on every keystroke. The timeline also needs the
// same comparison as a class base and for arrays, which `memo` does not give.
import { Component, h, type ComponentType, type Key, type VNode } from 'preact';
import { jsx } from 'preact/jsx-runtime';

export function sameProps<T extends object>(a: T, b: T): boolean {
  if (a === b) return true;
  for (const key in a) if (a[key] !== b[key]) return false;
  for (const key in b) if (!(key in a)) return false;
  return true;
}

/** A class view that renders only when a prop changed (compared one by one). */
export abstract class Pure<P extends object> extends Component<P> {
  override shouldComponentUpdate(next: P): boolean {
    return !sameProps(this.props, next);
  }
}

/** `view` rendered only when one of its props changed; its own state still renders it. */
export function pure<P extends object>(view: ComponentType<P>): ComponentType<P> {
  class PureView extends Pure<P> {
    static override displayName = `pure(${view.displayName ?? view.name})`;
    override render(props: P) {
      return h(view, props);
    }
  }
  return PureView;
}

/**
 * An element of a pure view over a props record the caller keeps (and makes
 * anew only when a prop changed). The record itself becomes the element's
 * props, so while it is the same one the view compares nothing and renders
 * nothing; the element holds no other object, so the caller keeps data, not
 * a drawn tree.
 */
export function keptElement<P extends object>(view: ComponentType<P>, props: P, key?: Key): VNode<P> {
  // The JSX factory, which takes the record as it is (createElement copies it).
  return jsx(view, props, key) as VNode<P>;
}

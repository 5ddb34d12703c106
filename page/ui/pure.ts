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
import { Component, h, type ComponentType } from 'preact';

export function sameProps<T extends object>(a: T, b: T): boolean {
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

import { render } from 'preact';
import { useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import { useRenderTarget } from '../tests/unit-support/overlayTestDom.ts';
import { pure } from './pure.ts';

let root: HTMLDivElement;
useRenderTarget((element) => (root = element));

describe('pure', () => {
  it('renders its view again only when a prop changed, and on the view’s own state', () => {
    let renders = 0;
    let bump: () => void = () => {};
    const View = pure(({ text }: { text: string; onClick: () => void }) => {
      renders++;
      const [count, setCount] = useState(0);
      bump = () => setCount((n) => n + 1);
      return (
        <p>
          {text} {count}
        </p>
      );
    });
    const onClick = () => {};
    const show = (text: string) => act(() => render(<View text={text} onClick={onClick} />, root));

    show('a');
    show('a');
    show('a');
    expect(renders).toBe(1);
    show('b');
    expect(renders).toBe(2);
    expect(root.textContent).toBe('b 0');
    act(() => bump());
    expect(renders).toBe(3);
    expect(root.textContent).toBe('b 1');
  });
});

// The panel's layout is measured against the grid of three rows it is
// drawn after: a stylesheet that, added after the page's own, lays the
// panel out as that grid (the rows of each layout, the bars sized by their
// rows, the timeline region without a minimum height), and a script that
// reads the boxes of the panel's parts. Both are page script text, so the
// browser tests and the desktop program's tests run the same comparison.

const GRID_CSS = `
.hud { display: grid !important; grid-template-rows: 43px minmax(64px, 1fr) 47px !important; }
:root[data-edge='left'] .hud, :root[data-edge='right'] .hud { grid-template-rows: 74px minmax(0, 1fr) 82px !important; }
:root .app-shell[data-compact='true'] .hud { grid-template-rows: 1fr !important; }
.hud > .topline, .hud > .command-strip { height: auto !important; contain: none !important; }
.hud > .timeline-region { min-height: 0 !important; }
:root .app-shell[data-compact='true'] .timeline-region { grid-row: 1 !important; }
`;

const PARTS = [
  '.hud',
  '.topline',
  '.identity',
  '.status-dot',
  '.app-name',
  '.now',
  '.now-label',
  '.now strong',
  '.window-actions',
  '.window-actions .icon-button',
  '.timeline-region',
  '.timeline',
  '.timeline-segments',
  '.timeline-segment',
  '.segment-rail',
  '.segment-copy',
  '.playhead',
  '.command-strip',
  '.transport',
  '.transport button',
  '.quick-actions',
  '.quick-actions button',
  '.locked-label',
  '.overall-time',
  '.compact-clocks',
  '.compact-window-controls',
];

/** Each part's boxes, keyed "selector index", as [left, top, width, height] in hundredths of a pixel. */
export type PanelBoxes = Record<string, [number, number, number, number]>;

const READ_BOXES = `(() => {
  const boxes = {};
  for (const selector of ${JSON.stringify(PARTS)})
    document.querySelectorAll(selector).forEach((element, index) => {
      const r = element.getBoundingClientRect();
      boxes[selector + ' ' + index] = [r.left, r.top, r.width, r.height].map((v) => Math.round(v * 100) / 100);
    });
  return boxes;
})()`;

/**
 * An expression that gives the boxes of the page as it is laid out and as
 * its grid lays it out, read in one task, so that the script's own moves
 * (the playhead follows a resize) cannot come between the two.
 */
export const READ_PANEL_AND_GRID = `(() => {
  const page = ${READ_BOXES};
  const sheet = document.createElement('style');
  sheet.textContent = ${JSON.stringify(GRID_CSS)};
  document.head.append(sheet);
  try {
    return { page, grid: ${READ_BOXES} };
  } finally {
    sheet.remove();
  }
})()`;

export interface PanelAndGrid {
  page: PanelBoxes;
  grid: PanelBoxes;
}

/** The parts whose boxes differ by more than a hundredth of a pixel, each with both boxes. */
export function differingBoxes(actual: PanelBoxes, grid: PanelBoxes): string[] {
  const keys = new Set([...Object.keys(grid), ...Object.keys(actual)]);
  const same = (a: number[] | undefined, b: number[] | undefined) =>
    a !== undefined && b !== undefined && a.every((v, i) => Math.abs(v - b[i]!) <= 0.011);
  return [...keys]
    .filter((key) => !same(actual[key], grid[key]))
    .map((key) => `${key}: ${JSON.stringify(actual[key])}, grid ${JSON.stringify(grid[key])}`);
}

/** Whether the top line's clock and the product name share any pixel (both shown). */
export function clockOverName(boxes: PanelBoxes): boolean {
  const name = boxes['.app-name 0'];
  const clock = boxes['.now strong 0'];
  if (!name || !clock || name[2] === 0 || clock[2] === 0) return false;
  const [nl, nt, nw, nh] = name;
  const [cl, ct, cw, ch] = clock;
  return cl < nl + nw && nl < cl + cw && ct < nt + nh && nt < ct + ch;
}

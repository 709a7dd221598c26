// Finds the title screen's key elements in a screenshot by their colours, as boxes in pixels:
// the gold title and the gold START button, the white tagline, the light caption.
function lum(r, g, b) {
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// Pixels matching `test` inside rows [y0, y1) of the picture, as one bounding box (null if none).
function box(png, y0, y1, test) {
  let left = Infinity, top = Infinity, right = -1, bottom = -1, n = 0;
  const { width, data } = png;
  for (let y = Math.floor(y0 * png.height); y < Math.floor(y1 * png.height); y++)
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      if (!test(data[i], data[i + 1], data[i + 2])) continue;
      n++;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
  return n >= 20 ? { left, top, right, bottom } : null;
}

const gold = (r, g, b) => r > 200 && g > 150 && g < 210 && b < 60; // #ffb703
const white = (r, g, b) => r > 235 && g > 235 && b > 235;
const caption = (r, g, b) => lum(r, g, b) > 170 && b > r; // #cfd8ea

export function boxes(png) {
  return {
    title: box(png, 0.0, 0.3, gold),
    tagline: box(png, 0.25, 0.36, white),
    // The START label: dark text on the gold button, found as the gold button's own rows.
    start: box(png, 0.72, 0.86, (r, g, b) => gold(r, g, b) && r > 240),
    caption: box(png, 0.9, 1.0, caption),
  };
}

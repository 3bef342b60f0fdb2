// Places the show's 320x200 canvas: the largest whole number of device
// pixels per picture pixel that fits the window, on whole device pixels,
// centred. At a display scaling of 125 % or 150 % a whole number of CSS
// pixels would make the picture's columns alternately narrower and wider;
// whole device pixels keep every picture pixel the same square. Fitted
// again when the window's size or its device pixel ratio changes (browser
// zoom, a window moved to another monitor).
'use strict';

function fitCanvas() {
  const canvas = document.getElementById('screen');
  const ratio = window.devicePixelRatio || 1;
  const across = Math.round(innerWidth * ratio), down = Math.round(innerHeight * ratio);
  const scale = Math.max(1, Math.floor(Math.min(across / 320, down / 200)));
  // A transform, unlike a length, is not rounded to layout's grid (a 64th
  // of a CSS pixel), which would leave one column of the picture a device
  // pixel narrower at ratios such as 1.75 or 3.
  const left = Math.max(0, Math.floor((across - 320 * scale) / 2));
  const top = Math.max(0, Math.floor((down - 200 * scale) / 2));
  canvas.style.transform = `translate(${left / ratio}px, ${top / ratio}px) scale(${scale / ratio})`;
  // Where it lies, in device pixels, for anyone measuring the page.
  Object.assign(canvas.dataset, { devicePixelsPerPixel: scale, deviceLeft: left, deviceTop: top });
}

// A resolution query matches only the ratio it was made for, so a change
// of ratio is seen as that query's change; then a new one is made.
function watchPixelRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
    .addEventListener('change', () => { fitCanvas(); watchPixelRatio(); }, { once: true });
}

addEventListener('resize', fitCanvas);
watchPixelRatio();
fitCanvas();

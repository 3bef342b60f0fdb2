// The ways a viewer drives the page besides the keys: the words that
// invite them (tap on a touch screen, click and keys elsewhere), the calm
// choice beside the flash warning, full screen, and on a touch screen a bar
// that a tap brings up for a few seconds to end the show or switch full
// screen, so that nothing covers the picture while it plays.
'use strict';

const touchScreen = matchMedia('(pointer: coarse)').matches;
const calmBox = document.getElementById('calm');
const controlBar = document.getElementById('controls');
const fullScreenButton = document.getElementById('fullscreen');
const barSeconds = 4;

if (new URLSearchParams(location.search).get('calm') === '1') calmBox.checked = true;

function invitation(again) {
  if (touchScreen) return again ? 'The show has ended.\nTap to play it again.' : 'Tap to start the show.\n' +
    'Tap the picture during the show for buttons that end it or switch to full screen.';
  return again ? 'The show has ended.\nClick to play it again.' : 'Click or press Enter to start the show.\n' +
    'Escape or q ends it; f or a double-click switches to full screen.';
}

// Where a page cannot put one element full screen (phones that only do it
// for video), the page already fills the window, and the button goes.
const fullScreenApi = document.documentElement.requestFullscreen ? 'requestFullscreen'
  : document.documentElement.webkitRequestFullscreen ? 'webkitRequestFullscreen' : null;
if (!fullScreenApi) fullScreenButton.hidden = true;

function toggleFullScreen() {
  if (document.fullscreenElement || document.webkitFullscreenElement) {
    (document.exitFullscreen || document.webkitExitFullscreen).call(document);
  } else if (fullScreenApi) {
    const asked = document.documentElement[fullScreenApi]();
    if (asked) asked.catch(() => {});
  }
}

let barTimer = 0;
function showControlBar() {
  controlBar.hidden = false;
  clearTimeout(barTimer);
  barTimer = setTimeout(hideControlBar, barSeconds * 1000);
}
function hideControlBar() {
  clearTimeout(barTimer);
  controlBar.hidden = true;
}

// A touch on the picture while the show plays brings the bar up; the page
// says whether the show is playing.
function watchTouches(playing) {
  document.addEventListener('pointerup', (e) => {
    if (e.pointerType === 'touch' && playing() && !controlBar.contains(e.target)) showControlBar();
  });
  fullScreenButton.addEventListener('click', (e) => {
    e.stopPropagation();
    toggleFullScreen();
    showControlBar();
  });
}

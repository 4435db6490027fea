// Keeps the site for use with no network (sw.js), where the browser can: not on a page opened
// from a file, nor in a browser without service workers, which run the site as before (nor where
// the page is no secure context, served over plain http at an address other than localhost). A
// visit after the first asks at once whether the site has changed, so that its copy is replaced
// while the network is there; with no network the question fails quietly. A copy that failed is
// not tried again at every visit: after a failure the next try waits a minute, then twice as
// long each time, up to a day.
const failures = 'console-course-offline-failed'; // {at, wait} of the last failure
const MINUTE = 60 * 1000;
const DAY = 24 * 60 * MINUTE;

function lastFailure() {
  try {
    return JSON.parse(localStorage.getItem(failures) || 'null');
  } catch {
    return null;
  }
}

function remember(failed) {
  try {
    if (!failed) {
      localStorage.removeItem(failures);
      return;
    }
    const last = lastFailure();
    const wait = Math.min(DAY, last ? 2 * last.wait : MINUTE);
    localStorage.setItem(failures, JSON.stringify({ at: Date.now(), wait }));
  } catch {
    // no storage: every visit tries
  }
}

// Follows an installing worker to its end: installed, or failed.
function follow(worker) {
  if (!worker) return;
  worker.addEventListener('statechange', () => {
    if (worker.state === 'redundant') remember(true);
    else if (worker.state === 'activated') remember(false);
  });
}

if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol) && window.isSecureContext) {
  window.addEventListener('load', () => {
    const last = lastFailure();
    if (last && Date.now() < last.at + last.wait) return;
    navigator.serviceWorker.getRegistration()
      .then(async (kept) => {
        const registration = kept || await navigator.serviceWorker.register('sw.js');
        registration.addEventListener('updatefound', () => follow(registration.installing));
        follow(registration.installing);
        if (kept) await kept.update();
      })
      .catch(() => {});
  });
}

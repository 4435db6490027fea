// Keeps the site for use with no network (sw.js), where the browser can: not on a page opened
// from a file, nor in a browser without service workers, which run the site as before. A visit
// after the first asks at once whether the site has changed, so that its copy is replaced while
// the network is there; with no network the question fails quietly.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.getRegistration()
      .then((kept) => (kept ? kept.update() : navigator.serviceWorker.register('sw.js')))
      .catch(() => {});
  });
}

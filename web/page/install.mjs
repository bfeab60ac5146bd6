// Installed from a web server: served with its manifest, the page has a
// service worker of its own keep it, so that it opens again with no network.
// The one-file page has none.
export function registerServiceWorker() {
  if (document.querySelector('link[rel="manifest"]') && 'serviceWorker' in navigator) {
    navigator.serviceWorker.register('service-worker.js').catch(() => {
      // Not kept (a private window, storage refused): the page works all the
      // same while it is open.
    });
  }
}

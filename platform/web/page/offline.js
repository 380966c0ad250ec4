// The page offline: a worker that keeps its files. (The app's manifest is linked in index.html.)

// A worker that keeps the page's files, so that it loads and plays offline after one visit.
// Not there on a page served without https away from this computer: it plays, only online.
export function keepForOffline() {
  if (navigator.serviceWorker) {
    navigator.serviceWorker.register('service-worker.js').catch((error) => {
      console.warn('pwisp: the page will not be kept for offline play:', error);
    });
  }
}

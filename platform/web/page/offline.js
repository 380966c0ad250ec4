// The page as an app and offline: its manifest, and a worker that keeps its files.

// The app's manifest, linked once the program first waits for a key: read at the page's load,
// the browser's look at it (the icons, whether the page can be installed) took noticeably more
// CPU through the title animation.
export function linkManifest() {
  if (!document.querySelector('link[rel="manifest"]')) {
    const link = document.createElement('link');
    link.rel = 'manifest';
    link.href = 'manifest.webmanifest';
    document.head.appendChild(link);
  }
}

// A worker that keeps the page's files, so that it loads and plays offline after one visit.
// Not there on a page served without https away from this computer: it plays, only online.
export function keepForOffline() {
  if (navigator.serviceWorker) {
    navigator.serviceWorker.register('service-worker.js').catch((error) => {
      console.warn('pwisp: the page will not be kept for offline play:', error);
    });
  }
}

// The servers and drivers the helpers start (Xvfb, PulseAudio, parec, WebKitWebDriver): ended
// when this process ends, even when it ends before closing them; and the processes below one.
import { readdirSync, readFileSync } from 'node:fs';
const running = new Set();
const runningPids = new Set();

process.on('exit', () => {
  for (const child of running) {
    child.kill('SIGTERM');
  }
  for (const pid of runningPids) {
    try {
      process.kill(pid, 'SIGTERM');
    } catch {
      // gone already
    }
  }
});

export function track(child) {
  running.add(child);
  child.on('exit', () => running.delete(child));
  return child;
}

// A server that is not this process's child (a shell helper started it): ended with this process
// unless the function returned is called first.
export function trackPid(pid) {
  runningPids.add(pid);
  return () => runningPids.delete(pid);
}

// For a test's or a measurement's main: Ctrl+C or a timeout's SIGTERM ends the process through
// its exit handlers, so that what it started ends too.
export function endOnSignals() {
  process.on('SIGINT', () => process.exit(130));
  process.on('SIGTERM', () => process.exit(143));
}

// The process ids below rootPid (itself included), from /proc.
export function processTree(rootPid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (/^\d+$/.test(entry)) {
      try {
        const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
        parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      } catch {
        // gone meanwhile
      }
    }
  }
  const tree = [];
  for (const pid of parents.keys()) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === rootPid) {
        tree.push(pid);
        break;
      }
    }
  }
  return tree;
}

// Resolves once none of the processes is alive (or after timeout_ms).
export async function untilEnded(pids, timeout_ms = 10000) {
  const alive = (pid) => {
    try {
      return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
    } catch {
      return false;
    }
  };
  const start = Date.now();
  while (pids.some(alive) && Date.now() - start < timeout_ms) {
    await new Promise((done) => setTimeout(done, 50));
  }
}

// The page's timing that others hold it to: the browser test waits out the same quiet period
// before it checks that the audio context was suspended. No DOM here, so node can import it.

// A running audio context costs a few per cent of a core even playing silence, so the page
// suspends it once the worklet has been quiet this long (and no key has come for as long), and
// resumes it with the next change.
export const kQuietBeforeSuspend_ms = 1500;

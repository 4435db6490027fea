// The terminal's screen-reader support, kept usable under a flood of output. The widget puts
// what a program prints into a live region, to be read out, up to twenty lines at a time; one
// line of a megabyte would be laid out whole there, holding the page up for a long while. Here
// the live region's text is cut to its first few thousand characters as soon as it grows
// beyond them, before the page lays it out: no one listens to more of one line.
const READ_AT_MOST = 4000;

export function keepLiveRegionShort(term) {
  const region = term.element.querySelector('.live-region');
  if (!region) return;
  new MutationObserver(() => {
    const text = region.textContent;
    if (text.length > READ_AT_MOST + 1) region.textContent = `${text.slice(0, READ_AT_MOST)}…`;
  }).observe(region, { childList: true, characterData: true, subtree: true });
}

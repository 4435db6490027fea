// Which of the program's views the page shows, and the tabs that choose them. On a wide screen
// the terminal is always there, and beside it the program's source or its manual (the tabs
// Source and Manual); on a narrow one a single view at a time, the terminal, the source or the
// manual (the tab Terminal besides), the terminal first whenever a program is chosen. The page
// in a frame (the root's class embed) keeps the wide screen's views whatever its width, and has
// only the tabs Source and Manual.
//
// The root has the class program while a program is open: style.css then makes room for it.

const WIDE = '(width >= 64rem)';

export class Panes {
  // tablist: the element of the tabs, each with its view in data-view and its panel in
  // aria-controls; views: the element that holds the source's and the manual's panels.
  constructor(tablist, views) {
    this.tablist = tablist;
    this.views = views;
    this.tabs = [...tablist.querySelectorAll('[role="tab"]')];
    this.shown = 'terminal'; // the one view of a narrow screen
    this.aside = 'source';   // what a wide screen shows beside the terminal
    this.wideScreen = window.matchMedia(WIDE);
    this.wideScreen.addEventListener('change', () => this.render());
    for (const tab of this.tabs) {
      tab.addEventListener('click', () => this.select(tab.dataset.view));
      tab.addEventListener('keydown', (event) => this.key(event, tab));
    }
    this.render();
  }

  get wide() {
    return this.wideScreen.matches || document.documentElement.classList.contains('embed');
  }

  panel(tab) {
    return document.getElementById(tab.getAttribute('aria-controls'));
  }

  // The tabs that can be chosen now: on a wide screen the terminal is no tab, it is always there.
  get choices() {
    return this.tabs.filter((tab) => !this.wide || tab.dataset.view !== 'terminal');
  }

  select(view) {
    this.shown = view;
    if (view !== 'terminal') this.aside = view;
    this.render();
  }

  // The arrow keys, Home and End go from tab to tab, and show the view of the one they reach.
  key(event, tab) {
    // Tab from the tab of the source or the manual goes into its panel, which comes after the
    // terminal in the page: the terminal would keep the focus.
    if (event.key === 'Tab' && !event.shiftKey && tab.dataset.view !== 'terminal') {
      const focusable = tab.dataset.view === 'source' ? document.getElementById('source-code') : this.panel(tab);
      if (focusable && !this.panel(tab).hidden) {
        event.preventDefault();
        focusable.focus();
      }
      return;
    }
    const tabs = this.choices;
    const k = tabs.indexOf(tab);
    const step = { ArrowRight: k + 1, ArrowLeft: k - 1, Home: 0, End: tabs.length - 1 }[event.key];
    if (step === undefined || k < 0) return;
    event.preventDefault();
    const next = tabs[(step + tabs.length) % tabs.length];
    this.select(next.dataset.view);
    next.focus();
  }

  // A program is open: its views, the terminal first.
  open() {
    document.documentElement.classList.add('program');
    this.tablist.hidden = false;
    this.views.hidden = false;
    this.select('terminal');
  }

  // No program: the terminal alone, which says where a program will run.
  close() {
    document.documentElement.classList.remove('program');
    this.tablist.hidden = true;
    this.views.hidden = true;
    this.select('terminal');
  }

  render() {
    const wide = this.wide;
    for (const tab of this.tabs) {
      const view = tab.dataset.view;
      const selected = view === (wide ? this.aside : this.shown);
      tab.setAttribute('aria-selected', String(selected));
      tab.tabIndex = selected ? 0 : -1;
      this.panel(tab).hidden = wide ? view !== 'terminal' && !selected : !selected;
    }
    // The terminal's panel is a tab's only where it is one view of three (embed.html has no
    // such tab: its terminal and views are swapped by a button of their own).
    const tab = this.tabs.find((t) => t.dataset.view === 'terminal');
    if (!tab) return;
    const terminal = this.panel(tab);
    if (wide) {
      terminal.removeAttribute('role');
      terminal.removeAttribute('aria-labelledby');
    } else {
      terminal.setAttribute('role', 'tabpanel');
      terminal.setAttribute('aria-labelledby', 'tab-terminal');
    }
  }
}

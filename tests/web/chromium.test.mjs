// The browser build played in headless Chromium on a phone's screen, by touch.
import { playIn } from './scenarios.mjs';

playIn('chromium');

// The browser build played in WebKit's MiniBrowser on a virtual display, by mouse (classic WebDriver).
import { playIn } from './scenarios.mjs';

playIn('webkit');

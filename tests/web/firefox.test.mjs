// The browser build played in headless Firefox ESR on a phone's screen, by touch (WebDriver BiDi).
import { playIn } from './scenarios.mjs';

playIn('firefox');

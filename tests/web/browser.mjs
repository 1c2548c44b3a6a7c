// Debian's Chromium, headless, started as this machine allows (no sandbox as root, and none of
// the background connections that a closed network refuses).
import puppeteer from "puppeteer-core";

export function launch(options = {}) {
  return puppeteer.launch({
    ...options,
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
}

// Debian's Firefox ESR, headless, for what is measured in both browsers.
export function launchFirefox(options = {}) {
  return puppeteer.launch({...options, browser: "firefox",
                           executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr", headless: true});
}

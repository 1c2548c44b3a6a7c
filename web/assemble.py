#!/usr/bin/env python3
"""Makes the one self-contained quorvane.html: the page template with the cores' scripts and
WebAssembly, the page's scripts, the study sheet's markup and style, the layout's JSON and the two
subset faces inlined; the sheet's scripts and core and pdf.js gzip-compressed and base64-encoded,
inert until wanted; the Content-Security-Policy lists the hash of every script the page runs.
Usage: assemble.py TEMPLATE CORE_JS CORE_WASM PAGE_JS LAYOUT_JSON FONT_BOLD FONT_REGULAR
                   SHEET_CORE_JS SHEET_CORE_WASM SHEET_BOOT_JS SHEET_JS SHEET_HTML SHEET_CSS
                   PDFJS_LIB PDFJS_WORKER PDFJS_LICENSE OUT"""
import base64
import gzip
import hashlib
import json
import re
import sys


def look_css(layout_json):
    """The look's constants as CSS custom properties: "boxBorder" as --box-border, sizes in
    pixels as lengths."""
    look = json.loads(layout_json)['look']
    props = []
    for key, value in look.items():
        name = '--' + re.sub('[A-Z]', lambda m: '-' + m.group(0).lower(), key)
        props.append(f'{name}: {value}px' if key.endswith('Pixels') else f'{name}: {value}')
    return ':root { ' + '; '.join(props) + '; }'


def main():
    (template, core_js, core_wasm, page_js, layout_json, bold, regular, sheet_core_js,
     sheet_core_wasm, sheet_boot_js, sheet_js, sheet_html, sheet_css, pdfjs_lib, pdfjs_worker,
     pdfjs_license, out) = sys.argv[1:18]
    read = lambda path: open(path, encoding='utf-8').read()
    b64 = lambda path: base64.b64encode(open(path, 'rb').read()).decode('ascii')
    gz64 = lambda path: base64.b64encode(gzip.compress(
        open(path, 'rb').read(), 9, mtime=0)).decode('ascii')
    sha = lambda text: "'sha256-" + base64.b64encode(
        hashlib.sha256(text.encode('utf-8')).digest()).decode('ascii') + "'"
    parts = {
        '@CORE_JS@': read(core_js),
        '@CORE_WASM@': b64(core_wasm),
        '@PAGE_JS@': read(page_js),
        '@LAYOUT_JSON@': read(layout_json),
        '@LOOK_CSS@': look_css(read(layout_json)),
        '@FONT_BOLD@': b64(bold),
        '@FONT_REGULAR@': b64(regular),
        # Compressed: the browser reads every byte of the page before the calculator's script
        # runs, wherever the byte stands and however it is wrapped.
        '@SHEET_CORE_JS@': gz64(sheet_core_js),
        '@SHEET_CORE_WASM@': gz64(sheet_core_wasm),
        '@PDFJS_LIB@': gz64(pdfjs_lib),
        '@PDFJS_WORKER@': gz64(pdfjs_worker),
        '@PDFJS_LICENSE@': read(pdfjs_license),
        '@SHEET_BOOT_JS@': read(sheet_boot_js),
        '@SHEET_JS@': gz64(sheet_js),
        '@SHEET_HTML@': read(sheet_html),
        '@SHEET_CSS@': read(sheet_css),
    }
    page = read(template)
    for key, value in parts.items():
        if key == '@PDFJS_LICENSE@' and '-->' in value:
            sys.exit('the pdf.js licence would end its comment')
        if '</script' in value.lower():
            sys.exit(f'{key} holds a closing script tag')
        page = page.replace(key, value)
    # Only these scripts may run: an inline script or handler placed by anyone else has no hash.
    scripts = re.findall(r'<script>(.*?)</script>', page, re.S)
    # The sheet's scripts and pdf.js's run as the texts unpacked from their inert copies: their
    # hashes too.
    scripts += [read(sheet_core_js), read(sheet_js), read(pdfjs_worker), read(pdfjs_lib)]
    hashes = ' '.join(sha(script) for script in scripts)
    page = page.replace('@SCRIPT_HASHES@', hashes)
    open(out, 'w', encoding='utf-8').write(page)


main()

#!/usr/bin/env python3
"""Makes the one self-contained quorvane.html: the page template with the core's script and
WebAssembly, the page's script and the two subset faces inlined.
Usage: assemble.py TEMPLATE CORE_JS CORE_WASM PAGE_JS FONT_BOLD FONT_REGULAR OUT"""
import base64
import sys


def main():
    template, core_js, core_wasm, page_js, bold, regular, out = sys.argv[1:8]
    read = lambda path: open(path, encoding='utf-8').read()
    b64 = lambda path: base64.b64encode(open(path, 'rb').read()).decode('ascii')
    parts = {
        '@CORE_JS@': read(core_js),
        '@CORE_WASM@': b64(core_wasm),
        '@PAGE_JS@': read(page_js),
        '@FONT_BOLD@': b64(bold),
        '@FONT_REGULAR@': b64(regular),
    }
    page = read(template)
    for key, value in parts.items():
        if '</script' in value.lower():
            sys.exit(f'{key} holds a closing script tag')
        page = page.replace(key, value)
    open(out, 'w', encoding='utf-8').write(page)


main()

#!/usr/bin/env python3
"""Makes the one self-contained quorvane.html: the page template with the core's script and
WebAssembly, the page's script, the layout's JSON and the two subset faces inlined.
Usage: assemble.py TEMPLATE CORE_JS CORE_WASM PAGE_JS LAYOUT_JSON FONT_BOLD FONT_REGULAR OUT"""
import base64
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
    template, core_js, core_wasm, page_js, layout_json, bold, regular, out = sys.argv[1:9]
    read = lambda path: open(path, encoding='utf-8').read()
    b64 = lambda path: base64.b64encode(open(path, 'rb').read()).decode('ascii')
    parts = {
        '@CORE_JS@': read(core_js),
        '@CORE_WASM@': b64(core_wasm),
        '@PAGE_JS@': read(page_js),
        '@LAYOUT_JSON@': read(layout_json),
        '@LOOK_CSS@': look_css(read(layout_json)),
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

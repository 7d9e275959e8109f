#!/usr/bin/env python3
"""Writes the key reference of docs/product-files.md from the product file schema.

usage: scripts/product-reference.py SCHEMA DOC [--check]
Replaces what lies between the reference markers in DOC with a table of every key the schema
describes (nested keys as paths such as views[].yaw); --check only says whether DOC is current.
"""
import json
import sys

BEGIN = '<!-- generated from schema/product.schema.json by scripts/product-reference.py -->'
END = '<!-- end of the generated reference -->'


def kind(s):
    if '$ref' in s:
        ref = s['$ref']
        if ref == '#/$defs/text':
            return 'text'
        if ref.endswith('/object'):
            return 'scene object'
        return '`' + ref.rsplit('/', 1)[-1] + '` settings'
    if 'enum' in s:
        return ' \\| '.join('`%s`' % v for v in s['enum'])
    # An either-or of whole forms; one that only says which keys are required is no kind.
    if 'oneOf' in s and 'type' not in s:
        return ' or '.join(kind(o) for o in s['oneOf'])
    t = s.get('type', 'any')
    if t == 'array' and s.get('minItems') == 3 and s.get('maxItems') == 3:
        return '[x, y, z]'
    if t == 'array':
        out = 'array of ' + (kind(s['items']) if 'items' in s else 'any')
    elif t == 'object' and 'properties' in s:
        out = 'object'
    else:
        out = t
    lo = s.get('minimum', s.get('exclusiveMinimum'))
    hi = s.get('maximum')
    if lo is not None and hi is not None:
        out += ' %g to %g' % (lo, hi)
    elif 'exclusiveMinimum' in s:
        out += ' above %g' % s['exclusiveMinimum']
    return out


def rows(props, prefix, out):
    for key, s in props.items():
        if key == '$schema':
            continue
        path = prefix + key
        default = json.dumps(s['default'], ensure_ascii=False) if 'default' in s else ''
        desc = s.get('description', '')
        out.append('| `%s` | %s | %s | %s |' % (path, kind(s), '`%s`' % default if default else '', desc))
        # Keys inside objects, lists of objects and either-or forms.
        for sub, mark in ((s, '.'), (s.get('items', {}), '[].')):
            for form in [sub] + sub.get('oneOf', []):
                if form.get('type') == 'object' and 'properties' in form:
                    rows(form['properties'], path + mark, out)


def table(schema):
    out = ['| Key | Kind | Default | What it is |', '|---|---|---|---|']
    rows(schema['properties'], '', out)
    return '\n'.join(out)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    schema = json.load(open(sys.argv[1], encoding='utf-8'))
    doc = open(sys.argv[2], encoding='utf-8').read()
    if BEGIN not in doc or END not in doc:
        sys.exit('%s: no reference markers' % sys.argv[2])
    head, rest = doc.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    new = head + BEGIN + '\n\n' + table(schema) + '\n\n' + END + tail
    if '--check' in sys.argv:
        if new != doc:
            sys.exit('%s: the reference is not what the schema says; run scripts/product-reference.py' % sys.argv[2])
        return
    open(sys.argv[2], 'w', encoding='utf-8').write(new)


main()

#!/usr/bin/env python3
"""Validates every committed scene, product file and string table against the committed schemas
with an independent validator, and checks that the schemas refuse the bad scenes."""
import glob
import json
import os
import sys
import warnings

import jsonschema

root = sys.argv[1]
schemas = {k: json.load(open(os.path.join(root, "schema", k + ".schema.json"), encoding="utf-8"))
           for k in ("scene", "product", "strings")}


def validator(kind):
    cls = jsonschema.Draft202012Validator
    try:  # jsonschema 4.18 and later
        from referencing import Registry, Resource
        registry = Registry().with_resources(
            [(s["$id"], Resource.from_contents(s)) for s in schemas.values()])
        return cls(schemas[kind], registry=registry)
    except ImportError:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            store = {s["$id"]: s for s in schemas.values()}
            resolver = jsonschema.RefResolver(schemas[kind]["$id"], schemas[kind], store=store)
            return cls(schemas[kind], resolver=resolver)


validators = {k: validator(k) for k in schemas}


def kind_of(doc):
    if "entries" in doc and "locales" in doc:
        return "strings"
    if "model" in doc and "objects" not in doc:
        return "product"
    return "scene"


failures = 0
files = sorted(glob.glob(os.path.join(root, "scenes", "**", "*.json"), recursive=True) +
               glob.glob(os.path.join(root, "docs", "**", "*.json"), recursive=True))
for path in files:
    doc = json.load(open(path, encoding="utf-8"))
    kind = kind_of(doc)
    errors = sorted(validators[kind].iter_errors(doc), key=lambda e: list(e.absolute_path))
    for e in errors[:5]:
        print("%s: /%s: %s" % (path, "/".join(str(p) for p in e.absolute_path), e.message[:200]))
    failures += len(errors)
    if "$schema" not in doc:
        print("%s: has no \"$schema\"" % path)
        failures += 1

for path in sorted(glob.glob(os.path.join(root, "tests", "schema", "bad_scenes", "*.json"))):
    doc = json.load(open(path, encoding="utf-8"))
    if validators["scene"].is_valid(doc):
        print("%s: the scene schema accepts it" % path)
        failures += 1

print("%d files checked, %d problems" % (len(files), failures))
sys.exit(1 if failures else 0)

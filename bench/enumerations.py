"""The enum module's own functional form making the same enumerations as
vornal.zaviz's creators, with the same members, in the same order and
module= as they do, in a process that has not imported vornal.zaviz: the
side-by-side figure of the creators.

    python bench/enumerations.py SPECS --instructions  the callgrind region "functional"
    python bench/enumerations.py SPECS --wall          the seconds, as JSON

SPECS is the JSON list [name, is_flag, module, [[member, value], ...]] that
bench/bench.py writes from bindings/. The classes are kept, as the module
keeps its own."""
import argparse
import enum
import json
import time


def load(path):
    with open(path) as stream:
        specs = json.load(stream)
    return [(enum.IntFlag if flag else enum.IntEnum, name, module, tuple((member, value) for member, value in pairs))
            for name, flag, module, pairs in specs]


def make(specs):
    return [base(name, pairs, module=module) for base, name, module, pairs in specs]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("specs")
    way = parser.add_mutually_exclusive_group(required=True)
    way.add_argument("--instructions", action="store_true")
    way.add_argument("--wall", action="store_true")
    args = parser.parse_args()
    specs = load(args.specs)
    if args.instructions:
        import _bench_regions as regions
        regions.zero()
        made = make(specs)
        regions.dump("functional")
    else:
        start = time.perf_counter()
        made = make(specs)
        seconds = time.perf_counter() - start
        print(json.dumps({"seconds": seconds, "enumerations": len(made)}))
    assert len(made) == len(specs)


if __name__ == "__main__":
    main()

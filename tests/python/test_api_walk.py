"""The walk over the whole API (support_walk.py) from a Workbook: every
result is exactly the declared Python type (or a more specific registered
one), a member that is no look-up never gives None, every parameter with
items refuses an item no element converter takes with the element
converter's TypeError, and at the end every handle is released again; the
members with an object, array, enumerator or record result that were not
reached, and the parameters no bad item reached, are named with why."""
import os
import shutil
import sys
import tempfile
import unittest

import vornal.zaviz as z
from support import BalancedCase
from support_walk import Walk, description


class ApiWalkTests(BalancedCase):
    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        cwd = os.getcwd()
        os.chdir(self.folder)  # whatever the walk's calls write lands here
        self.addCleanup(os.chdir, cwd)

    def test_every_reachable_member_gives_its_declared_type(self):
        walk = Walk(description())
        walk.walk(z.Workbook())
        counted = walk.counted_members()
        owners = dict((entry.name, entry) for entry in walk.entries)
        for key in counted:
            if key not in walk.reached and key not in walk.left:
                walk.left[key] = "its type was never met: %s" % walk.why_never_met(owners[key[0]])
        left = sorted(key for key in walk.left if key not in walk.reached)
        parameters = walk.item_parameters()
        sys.stderr.write("\nwalk: %d of %d members with an object, array, enumerator or record result reached; "
                         "%d types met; %d of %d parameters with items failed the call with a bad item\n" % (
                             len(walk.reached), len(counted), len(walk.met), len(walk.refused), len(parameters)))
        for owner, name in left:
            sys.stderr.write("  left out %s.%s: %s\n" % (owner, name, walk.left[(owner, name)]))
        for key in parameters:
            if key not in walk.refused:
                sys.stderr.write("  no bad item given to %s.%s(%s): %s\n" % (
                    key + (walk.unrefused.get(key, "the walk never called it with its arguments"),)))
        faults = walk.faults
        walk.met.clear()
        walk.queue.clear()
        del walk
        self.assertEqual(faults, [])


if __name__ == "__main__":
    unittest.main()

"""Errors of the description, each with the file and line it concerns."""


class BindingError(Exception):
    """One or more faults in the description; str() lists them, one a line,
    each as "file:line: message"."""

    def __init__(self, faults):
        Exception.__init__(self, "\n".join(faults))
        self.faults = list(faults)


class Faults(object):
    """Collects faults so that one run reports all of them."""

    def __init__(self):
        self.items = []

    def add(self, where, message):
        self.items.append("%s: %s" % (where, message))

    def raise_if_any(self):
        if self.items:
            raise BindingError(self.items)

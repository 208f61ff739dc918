# Prints where an interpreter keeps its extension modules: its own
# site-packages, and the same folder relative to an installation prefix
# (the layout the interpreter uses under any prefix), separated by ";".
import os
import sysconfig

preferred = getattr(sysconfig, "get_preferred_scheme", None)  # 3.10 and later
scheme = preferred("prefix") if preferred else ("posix_prefix" if os.name == "posix" else "nt")
base = os.path.join(os.sep, "prefix")
under_prefix = sysconfig.get_path("platlib", scheme, vars={"base": base, "platbase": base})
print(sysconfig.get_path("platlib") + ";" + os.path.relpath(under_prefix, base))

"""The generator: reads the API description under bindings/ and writes the
generated C++ of the module (tables and thin named functions over the
templates of module/) into the build tree. Standard library only; runs on
any Python 3.6+."""

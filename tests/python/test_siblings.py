"""The stand-in sibling modules: versions that tests can replace, and the
capsules the module imports."""
import ctypes
import unittest

import vornal.dranvel
import vornal.mirrat
import vornal.skevane
import vornal.tolmerin


def capsule_pointer(capsule, name):
    get = ctypes.pythonapi.PyCapsule_GetPointer
    get.restype = ctypes.c_void_p
    get.argtypes = [ctypes.py_object, ctypes.c_char_p]
    return get(capsule, name.encode())


class VersionTests(unittest.TestCase):
    def test_each_sibling_carries_both_versions(self):
        for module in (vornal.mirrat, vornal.skevane, vornal.tolmerin):
            with self.subTest(module=module.__name__):
                self.assertEqual(str(module.VERSION), "23.6.0.0")
                self.assertEqual((module.VERSION.major, module.VERSION.minor, module.VERSION.patch,
                                  module.VERSION.sub), (23, 6, 0, 0))
                self.assertEqual(str(module._BACKWARD_COMPATIBILITY_THRESHOLD), "22.6.0.0")

    def test_versions_can_be_made_for_tests(self):
        version = vornal.mirrat._standin_version(23, 4, 9, 9, "23.4.9.9")
        self.assertEqual((version.major, version.minor, version.patch, version.sub, version.view),
                         (23, 4, 9, 9, "23.4.9.9"))
        with self.assertRaises(AttributeError):
            version.major = 1


class CapsuleTests(unittest.TestCase):
    def test_capsules_are_named_in_full(self):
        expected = {
            vornal.mirrat: ["_C_APIF"],
            vornal.skevane: ["_C_APITV1_Color", "_C_APITV1_Size", "_C_APITV1_PointF"],
            vornal.tolmerin: ["_C_APIT_Object", "_C_APIT_Type", "_C_APIT_Enum"],
        }
        for module, names in expected.items():
            for name in names:
                with self.subTest(capsule=name):
                    self.assertNotEqual(capsule_pointer(getattr(module, name), module.__name__ + "." + name), 0)

    def test_cast_result_constructor_borrows_its_value(self):
        table = ctypes.cast(capsule_pointer(vornal.mirrat._C_APIF, "vornal.mirrat._C_APIF"),
                            ctypes.POINTER(ctypes.c_void_p))
        make = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_int, ctypes.py_object)(table[0])
        value = object()
        result = make(3, value)
        self.assertEqual(result.code, 3)
        self.assertIs(result.value, value)


class DrawingValueTests(unittest.TestCase):
    def test_values_compare_by_content(self):
        self.assertEqual(vornal.skevane.Color(0xFF102030), vornal.skevane.Color(0xFF102030))
        self.assertNotEqual(vornal.skevane.Size(1, 2), vornal.skevane.Size(2, 1))
        self.assertEqual(vornal.skevane.PointF(1.5, 2.5).x, 1.5)


class BytesAsStreamTests(unittest.TestCase):
    def test_reads_writes_and_seeks(self):
        stream = vornal.dranvel.BytesAsStream(b"abc")
        self.assertEqual(stream.read(2), b"ab")
        stream.seek(0, 2)
        stream.write(b"de")
        stream.seek(1)
        buffer = bytearray(3)
        self.assertEqual(stream.readinto(buffer), 3)
        self.assertEqual(bytes(buffer), b"bcd")
        self.assertEqual(stream.getvalue(), b"abcde")
        stream.close()
        with self.assertRaises(ValueError):
            stream.read()


if __name__ == "__main__":
    unittest.main()

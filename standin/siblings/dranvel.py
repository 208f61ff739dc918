"""Stand-in of vornal.dranvel: BytesAsStream, a file-like object over an
in-memory byte buffer that is not an io class, so that a stream argument
made of it takes the module's dranvel path."""


class BytesAsStream(object):
    def __init__(self, data=b""):
        self._data = bytearray(data)
        self._position = 0
        self.closed = False

    def _check(self):
        if self.closed:
            raise ValueError("I/O operation on closed stream")

    def readable(self):
        return True

    def writable(self):
        return True

    def seekable(self):
        return True

    def read(self, size=-1):
        self._check()
        end = len(self._data) if size is None or size < 0 else min(len(self._data), self._position + size)
        chunk = bytes(self._data[self._position:end])
        self._position = max(self._position, end)
        return chunk

    def readinto(self, buffer):
        chunk = self.read(len(memoryview(buffer).cast("B")))
        memoryview(buffer).cast("B")[:len(chunk)] = chunk
        return len(chunk)

    def write(self, data):
        self._check()
        data = bytes(memoryview(data).cast("B"))
        end = self._position + len(data)
        if self._position > len(self._data):
            self._data.extend(b"\0" * (self._position - len(self._data)))
        self._data[self._position:end] = data
        self._position = end
        return len(data)

    def seek(self, offset, whence=0):
        self._check()
        base = {0: 0, 1: self._position, 2: len(self._data)}[whence]
        if base + offset < 0:
            raise ValueError("negative seek position")
        self._position = base + offset
        return self._position

    def tell(self):
        self._check()
        return self._position

    def flush(self):
        self._check()

    def close(self):
        self.closed = True

    def getvalue(self):
        return bytes(self._data)

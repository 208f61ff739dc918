// The runtime start-up entry: starts the host, binds the exchange host,
// hands the callbacks and tables to the managed side, starts its services
// and binds the object host.
#pragma once

#include <cstdint>

// 0 on success; -1 with TypeError pending (the exchange host's or the object
// host's binding message). Errors of the runtime start itself (the host
// environment's exceptions, std::bad_alloc) are thrown through unchanged: the
// caller turns them into a Python error. text1 and text2 have no effect; the
// package word names the environment variables.
int32_t initialize_clr_host(const char* text1, const char* assembly, bool debug, const char* package_word,
                            const char* text2);

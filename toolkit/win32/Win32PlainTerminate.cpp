// SPDX-License-Identifier: MIT
// The C++ library's own handler for an uncaught exception prints the
// exception's demangled type, and so brings in the whole demangler, too much
// for a program that must stay under 512 KiB. No exception reaches it here
// (dispatch() catches them all, and no exception crosses into Windows' code),
// so a plain end serves.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

} // namespace __gnu_cxx

// Boost.Math as the meta core uses it, set up alike on every build (included ahead of each of
// meta's files), so that quorvane-calc meta and the page's WebAssembly compute the same doubles:
// - in double, not long double (80 bits natively, 128 in WebAssembly; long double buys nothing
//   at the 1e-10 that escalc itself wanders by, and is slower);
// - the portable Lanczos sums: on x86 Boost adds them with SSE2 in another order, each exact
//   to the rule but not the same doubles as the portable form WebAssembly compiles;
// - its tables (the factorials) as static arrays, not constexpr locals: as locals every call
//   copies the table (171 long doubles) onto the stack, which was half the time of a t's p in
//   WebAssembly. The same values either way.
#pragma once

#define BOOST_MATH_PROMOTE_DOUBLE_POLICY false
#include <boost/math/tools/config.hpp>
#undef BOOST_MATH_HAVE_CONSTEXPR_TABLES
#undef BOOST_MATH_CONSTEXPR_TABLE_FUNCTION
#define BOOST_MATH_CONSTEXPR_TABLE_FUNCTION
#pragma push_macro("__SSE2__")
#undef __SSE2__
#include <boost/math/special_functions/lanczos.hpp>
#pragma pop_macro("__SSE2__")

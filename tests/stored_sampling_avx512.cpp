// Built with the flags of src/sampler_avx512.cpp.
#include "avx512_ops.hpp"
#include "stored_sampling.hpp"

namespace pi_test {

extern const stored_path avx512_stored;
constinit const stored_path avx512_stored{"avx512", count_hits_in_stored_words<pi::avx512_ops>};

}  // namespace pi_test

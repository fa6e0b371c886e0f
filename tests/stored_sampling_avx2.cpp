// Built with the flags of src/sampler_avx2.cpp.
#include "avx2_ops.hpp"
#include "stored_sampling.hpp"

namespace pi_test {

extern const stored_path avx2_stored;
constinit const stored_path avx2_stored{"avx2", count_hits_in_stored_words<pi::avx2_ops>};

}  // namespace pi_test

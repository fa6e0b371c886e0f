#pragma once
// release(value): ends `value`'s life within the calling statement, as a
// scope of its own would: the parameter that it is moved into is destroyed
// by the end of the call's full expression. The tests release a channel's
// end with it, before the other end's call or during it.

namespace pi_test {

template <class Value>
void release(Value value) noexcept {
    static_cast<void>(value);
}

}  // namespace pi_test

#pragma once
// Owners for the client library's interfaces, so that no path (an error thrown between getting
// an interface and giving it back included) loses one.
//
// FirebirdHandle<I> holds one reference and gives it back on scope exit: release() for the
// reference-counted interfaces, dispose() for the disposable ones (builders). The calls that end
// an object (commit, rollback, free, detach, close, cancel) release the interface themselves when
// they succeed and leave it to the caller when they fail: end() runs such a call and passes the
// ownership only on success.
//
// FirebirdStatus is a status vector of its own, disposed on scope exit.
#include <firebird/Interface.h>

#include <utility>

namespace FirebirdClient {
Firebird::IMaster* master();
} // namespace FirebirdClient

template <class I> class FirebirdHandle {
  public:
    FirebirdHandle() = default;
    explicit FirebirdHandle(I* interface) : p_(interface) {}
    FirebirdHandle(const FirebirdHandle&) = delete;
    FirebirdHandle& operator=(const FirebirdHandle&) = delete;
    FirebirdHandle(FirebirdHandle&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    FirebirdHandle& operator=(FirebirdHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.p_, nullptr));
        return *this;
    }
    ~FirebirdHandle() { reset(); }

    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Gives back the held reference (if any) and holds `interface` instead.
    void reset(I* interface = nullptr) noexcept {
        if (p_) {
            if constexpr (requires(I * i) { i->release(); })
                p_->release();
            else
                p_->dispose();
        }
        p_ = interface;
    }

    // Runs an ending call on the held interface, for example
    //     tra.end(status, [](auto* t, auto* s) { t->commit(s); });
    // On success the interface is gone and the handle is empty; on failure the handle still
    // owns it and the status holds the error. Returns whether it succeeded.
    template <class Call> bool end(Firebird::CheckStatusWrapper& status, Call call) {
        status.init();
        call(p_, &status);
        if (status.hasData()) return false;
        p_ = nullptr;
        return true;
    }

  private:
    I* p_ = nullptr;
};

class FirebirdStatus : public Firebird::CheckStatusWrapper {
  public:
    FirebirdStatus() : Firebird::CheckStatusWrapper(FirebirdClient::master()->getStatus()) {}
    FirebirdStatus(const FirebirdStatus&) = delete;
    FirebirdStatus& operator=(const FirebirdStatus&) = delete;
    ~FirebirdStatus() { dispose(); }
};

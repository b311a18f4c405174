#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace base {

// When a reset runs within resetProcessState(): owners of worker threads stop first, so no worker
// runs while the state it may read is replaced; everything else follows, newest first.
enum class ResetStage { Workers, State };

// Process state that is not an instance of its own (a hook, a chosen setting): `reset` runs at the
// next resetProcessState(), once. Registering the same key again replaces the entry and makes it the
// newest. Thread-safe.
void registerReset(const void* key, std::function<void()> reset, ResetStage stage = ResetStage::State);
void unregisterReset(const void* key);

// Puts the process back as it started: every shared instance made since the last reset is destroyed
// (made again on next use) and every registered reset runs. The main run loop is not part of it:
// whoever resets gives it a fresh queue and clock afterwards (RunLoop::resetMain). Main thread only.
// When the process exits, only the owners of worker threads are reset.
void resetProcessState();
// How many resets the next resetProcessState() would run (tests: none after a reset).
std::size_t pendingResetCount();

// Made on first use (thread-safe; the fast path is one atomic load), and registered with
// resetProcessState() when made. A type whose instance owns threads says so with a public
// `static constexpr base::ResetStage kResetStage = base::ResetStage::Workers;`. A type with a private
// constructor befriends `base::Singleton<T>`.
template <typename T> class Singleton {
public:
    static T& instance()
    {
        return instance([] { return std::shared_ptr<T>(new T()); });
    }
    // `make` builds the instance (returning a std::shared_ptr or std::unique_ptr) when there is none.
    template <typename Make> static T& instance(Make&& make)
    {
        if (T* existing = pointer_.load(std::memory_order_acquire))
            return *existing;
        return create(std::forward<Make>(make));
    }
    // The instance as a shared pointer (for types that hand out weak references to themselves).
    static std::shared_ptr<T> shared()
    {
        instance();
        std::lock_guard lock(mutex_);
        return owner_ ? *owner_ : nullptr;
    }
    static bool exists() { return pointer_.load(std::memory_order_acquire) != nullptr; }
    // Destroys the instance now; the next instance() makes a new one.
    static void reset()
    {
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(mutex_);
            if (owner_)
                old = std::move(*owner_);
            pointer_.store(nullptr, std::memory_order_release);
        }
        unregisterReset(&pointer_);
        // Destroyed outside the lock: a destructor may use other instances, or this one again.
        old.reset();
    }

private:
    static constexpr ResetStage stage()
    {
        if constexpr (requires { T::kResetStage; })
            return T::kResetStage;
        else
            return ResetStage::State;
    }

    template <typename Make> static T& create(Make&& make)
    {
        std::unique_lock lock(mutex_);
        if (T* existing = pointer_.load(std::memory_order_relaxed))
            return *existing;
        // Built without the lock, so a constructor may use other shared instances.
        lock.unlock();
        std::shared_ptr<T> made(std::forward<Make>(make)());
        lock.lock();
        if (T* existing = pointer_.load(std::memory_order_relaxed))
            return *existing; // another thread was first; ours goes when `made` does
        // Never freed: an instance may be asked for while static objects are being destroyed.
        if (!owner_)
            owner_ = new std::shared_ptr<T>();
        *owner_ = std::move(made);
        pointer_.store(owner_->get(), std::memory_order_release);
        T& result = **owner_;
        lock.unlock();
        registerReset(&pointer_, &Singleton::reset, stage());
        return result;
    }

    static inline std::mutex mutex_;
    static inline std::shared_ptr<T>* owner_ = nullptr;
    static inline std::atomic<T*> pointer_{nullptr};
};

} // namespace base

#pragma once
// A small thread-safe pool of database connections: a worker borrows one for a request and gives it
// back; new ones are opened on demand, broken ones are dropped instead of returned.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zvs {

/// Pool of connections of type C.
template <typename C>
class ConnectionPool {
  public:
    /// A pool that opens connections with open (which returns nullptr on failure).
    explicit ConnectionPool(std::function<std::unique_ptr<C>()> open) : open_(std::move(open)) {}

    /// Borrows a connection (nullptr when none can be opened).
    std::unique_ptr<C> Take() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return c;
            }
        }
        return open_();
    }
    /// Gives a healthy connection back.
    void Give(std::unique_ptr<C> c) {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(std::move(c));
    }

  private:
    std::function<std::unique_ptr<C>()> open_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<C>> idle_;
};

}  // namespace zvs

#pragma once

#include <stdexcept>
#include <string>

namespace engine::store {

// Raised when the store cannot do what was asked; the message names the file and what failed.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine::store

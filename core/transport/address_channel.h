#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/app/result.h"

namespace zv {

// Where a studio serving over loopback HTTP hands out fresh addresses: a unix
// socket in its private data folder (0700), itself 0600, answering only
// processes of the same user. `zelvorant-studio --serve --new-address`
// connects and prints what it reads.
std::filesystem::path address_channel_path(const std::filesystem::path& data_folder);

class AddressChannel {
 public:
  using MintAddress = std::function<Result<std::string>()>;

  // Listens at `path` (a stale socket there is replaced) and answers each
  // connection with one line: a new single-use address from `mint`.
  static Result<std::unique_ptr<AddressChannel>> open(const std::filesystem::path& path,
                                                      MintAddress mint);
  ~AddressChannel();  // Stops answering and removes the socket.

  AddressChannel(const AddressChannel&) = delete;
  AddressChannel& operator=(const AddressChannel&) = delete;

 private:
  AddressChannel(std::filesystem::path path, int listener, int stop_read, int stop_write,
                 MintAddress mint);
  void serve();

  std::filesystem::path path_;
  int listener_;
  int stop_read_;
  int stop_write_;
  MintAddress mint_;
  std::thread thread_;
};

// Asks the studio serving for this data folder for a new address.
Result<std::string> request_new_address(const std::filesystem::path& socket_path);

}  // namespace zv

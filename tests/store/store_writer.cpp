// A second process for the store's multi-process tests: opens the database,
// makes one session and saves COUNT messages, printing each id once its save
// has returned.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/store/local_store.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: store_writer DB PREFIX COUNT\n");
    return 2;
  }
  const std::string prefix = argv[2];
  // Text that is not a number gives 0: the session is still made, no message is saved and the exit
  // code is 0.
  const long count = std::strtol(argv[3], nullptr, 10);
  auto protector = std::make_shared<zv::AesGcmSecretProtector>([] { return zv::SecretKeys{}; });
  auto store = zv::LocalStore::open(argv[1], protector);
  if (!store.ok()) {
    std::fprintf(stderr, "%s\n", store.error().message.c_str());
    return 1;
  }
  zv::LocalSessionRecord session;
  // Ids are built from PREFIX, so writers sharing a database need different ones: "a" gives
  // a-session, a-0, a-1 and so on.
  session.id = prefix + "-session";
  session.title = prefix;
  session.model_id = session.reasoning_effort = "auto";
  session.freedom = "full";
  session.plan_json = "[]";
  // The session is saved ahead of the messages, which refer to it by id.
  if (auto saved = (*store)->upsert_session(session); !saved.ok()) {
    std::fprintf(stderr, "%s\n", saved.error().message.c_str());
    return 1;
  }
  for (long i = 0; i < count; ++i) {
    zv::LocalMessageRecord message;
    message.id = prefix + "-" + std::to_string(i);
    message.session_id = session.id;
    message.role = "user";
    message.content = std::string(200, 'x');
    if (auto saved = (*store)->save_message(message); !saved.ok()) {
      std::fprintf(stderr, "%s\n", saved.error().message.c_str());
      return 1;
    }
    std::printf("%s\n", message.id.c_str());
    // Output to a pipe is buffered in blocks. Without the flush, ids of messages already saved
    // would be lost if this process were killed.
    std::fflush(stdout);
  }
  return 0;
}

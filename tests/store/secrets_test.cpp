// Secret preference values: protected at rest, read back, migrated, and never
// readable from the database files.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "core/store/protected_values.h"
#include "platform/linux/secrets/secret_keys.h"
#include "tests/store/store_fixture.h"

namespace zv::testing {
namespace {

// Sets preference values by command or directly in the table, then compares what the commands
// return with what the table holds. raw_value and write_raw_value use a connection of their own
// and bypass the store, which makes the stored form visible, marked by the prefix dpapi:v1:. The
// tests cover the choice of secret keys, values that cannot be opened, plain values converted by
// local_bootstrap and the fallback to plain storage. The last one checks the key file that the
// loader creates and a later load reads again.
std::string raw_value(const std::filesystem::path& db, const std::string& key) {
  auto database = sqlite::Database::open(db.string());
  auto stmt = database->prepare("SELECT value FROM local_kv WHERE key = ?1");
  stmt->bind(1, key);
  EXPECT_TRUE(*stmt->step());
  return stmt->column_text(0);
}

void write_raw_value(const std::filesystem::path& db, const std::string& key,
                     const std::string& value) {
  auto database = sqlite::Database::open(db.string());
  // Replaces the value of an existing key but leaves its update time alone; the 1 applies only to
  // a new row.
  auto stmt = database->prepare(
      "INSERT INTO local_kv (key, value, updated_at) VALUES (?1, ?2, 1) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  stmt->bind(1, key).bind(2, value);
  ASSERT_TRUE(stmt->run().ok());
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Matching is by the shape of the name and depends on case: openai_api_key is secret but api_key
// alone is not, and auth_Token and zv_secretx both miss by one character.
TEST(ProtectedKeys, WhichKeysAreSecret) {
  const std::pair<const char*, bool> cases[] = {
      {"auth_token", true},
      {"zv_secret_anything", true},
      {"openai_api_key", true},
      {"theme", false},
      {"token", false},
      {"auth_Token", false},
      {"api_key", false},
      {"zv_secretx", false},
      {"refresh_token_old", false},
  };
  for (auto [key, expected] : cases) EXPECT_EQ(is_protected_key(key), expected) << key;
}

TEST_F(StoreTest, ASecretIsStoredProtectedAndReadBackAsWritten) {
  const std::string token = "eyJhbGciOi.secret-token-Привет";
  call("local_set_kv", {{"key", "auth_token"}, {"value", token}});
  call("local_set_kv", {{"key", "theme"}, {"value", "Dark"}});
  EXPECT_TRUE(raw_value(db_path(), "auth_token").starts_with("dpapi:v1:"));
  EXPECT_EQ(raw_value(db_path(), "theme"), "Dark");
  EXPECT_EQ(call("local_get_kv", {{"key", "auth_token"}}), token);
  EXPECT_EQ(call("local_get_kv", {{"key", "theme"}}), "Dark");
  EXPECT_EQ(call("local_get_kv", {{"key", "missing"}}), nullptr);
  EXPECT_EQ(call("local_bootstrap")["kv"]["auth_token"], token);

  // Neither the database nor its write-ahead log holds the text.
  store.reset();
  // The log may be gone once the store is closed, so each file is searched only if it exists. The
  // bytes are searched directly, which also covers pages that no row uses any more.
  for (const char* suffix : {"", "-wal"}) {
    auto path = db_path().string() + suffix;
    if (std::filesystem::exists(path)) {
      EXPECT_EQ(file_bytes(path).find("secret-token"), std::string::npos) << path;
    }
  }
}

TEST_F(StoreTest, EmptyAndAlreadyProtectedValuesAreStoredAsGiven) {
  call("local_set_kv", {{"key", "auth_token"}, {"value", ""}});
  EXPECT_EQ(raw_value(db_path(), "auth_token"), "");
  // The prefix alone decides that a value is already protected: it is stored unchanged and not
  // wrapped a second time, even though abcd is no sealed text.
  call("local_set_kv", {{"key", "auth_token"}, {"value", "dpapi:v1:abcd"}});
  EXPECT_EQ(raw_value(db_path(), "auth_token"), "dpapi:v1:abcd");
}

TEST_F(StoreTest, UnreadableProtectedValuesReadAsEmpty) {
  SecretKey other{};
  other.fill(99);
  auto under_other_key = aes_gcm_seal(other, "secret", kSecretEntropy);
  // This has to be the key the fixture's store uses; the upper-case value sealed with it below is
  // read back as ok.
  SecretKey ours{};
  ours.fill(7);
  // Sealed with the right key and entropy, so it opens correctly and only the check of the text
  // inside can reject it.
  auto not_utf8 = aes_gcm_seal(ours, "\xff\xfe", kSecretEntropy);
  auto other_entropy = aes_gcm_seal(ours, "secret", "another.entropy.value.v1!");

  const std::pair<const char*, std::string> cases[] = {
      {"odd digit count", "dpapi:v1:abc"},
      {"not hexadecimal", "dpapi:v1:zz11"},
      {"too short to be sealed", "dpapi:v1:00ff"},
      {"another key", "dpapi:v1:" + to_hex(*under_other_key)},
      {"another entropy", "dpapi:v1:" + to_hex(*other_entropy)},
      {"not UTF-8 inside", "dpapi:v1:" + to_hex(*not_utf8)},
  };
  // Whatever step fails, be it the digits, the length, the key or the text, both ways of reading
  // give an empty string and not an error or null.
  for (const auto& [what, stored] : cases) {
    write_raw_value(db_path(), "auth_token", stored);
    EXPECT_EQ(call("local_get_kv", {{"key", "auth_token"}}), "") << what;
    EXPECT_EQ(call("local_bootstrap")["kv"]["auth_token"], "") << what;
  }
  // Upper-case digits are read too.
  auto sealed = aes_gcm_seal(ours, "ok", kSecretEntropy);
  // Only the digits are raised; the prefix added below stays in lower case.
  std::string upper = to_hex(*sealed);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  write_raw_value(db_path(), "auth_token", "dpapi:v1:" + upper);
  EXPECT_EQ(call("local_get_kv", {{"key", "auth_token"}}), "ok");
}

TEST_F(StoreTest, BootstrapMigratesPlainSecretsToTheProtectedForm) {
  write_raw_value(db_path(), "auth_token", "plain-token");
  write_raw_value(db_path(), "zv_secret_empty", "");
  write_raw_value(db_path(), "theme", "Dark");
  now = 4242;
  // This call does the conversion, so it has to come before the raw values are read. It already
  // returns the plain text, and the empty secret stays empty.
  Json kv = call("local_bootstrap")["kv"];
  EXPECT_EQ(kv["auth_token"], "plain-token");
  EXPECT_EQ(kv["zv_secret_empty"], "");
  EXPECT_EQ(kv["theme"], "Dark");
  EXPECT_TRUE(raw_value(db_path(), "auth_token").starts_with("dpapi:v1:"));
  EXPECT_EQ(raw_value(db_path(), "zv_secret_empty"), "");
  EXPECT_EQ(raw_value(db_path(), "theme"), "Dark");
  EXPECT_EQ(call("local_get_kv", {{"key", "auth_token"}}), "plain-token");
}

TEST_F(StoreTest, WhenProtectionFailsThePlainValueIsStored) {
  // A loader that returns no keys makes sealing impossible. The value is then kept without the
  // prefix and read back as it stands.
  open_store(std::make_shared<AesGcmSecretProtector>([] { return SecretKeys{}; }));
  call("local_set_kv", {{"key", "auth_token"}, {"value", "tok"}});
  EXPECT_EQ(raw_value(db_path(), "auth_token"), "tok");
  EXPECT_EQ(call("local_get_kv", {{"key", "auth_token"}}), "tok");
}

TEST(KeyFile, IsPrivateSharedByLaterStartsAndKeptOutOfTheDatabaseFolder) {
  TempDir dir;
  auto config = dir / "config";
  // The config folder has not been created here, so the loader has to make the path itself.
  EnvironmentLookup env = [&](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "XDG_CONFIG_HOME") return config.string();
    return std::nullopt;  // No session bus: the key file is the fallback.
  };
  SecretKeys first = platform::secret_key_loader(env)();
  ASSERT_TRUE(first.primary);
  auto folder = config / "Zelvorant";
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: the folder and the key file are
  // open to their owner only.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((folder / platform::kKeyFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);

  // A new loader stands for a later start. It has to read the existing file, since a fresh key
  // could not open values sealed before.
  SecretKeys second = platform::secret_key_loader(env)();
  ASSERT_TRUE(second.primary);
  EXPECT_EQ(*first.primary, *second.primary);

  AesGcmSecretProtector writer([&] { return first; });
  AesGcmSecretProtector reader([&] { return second; });
  // Seals with the first key and opens with the second, so the two are shown to be interchangeable
  // in use as well.
  EXPECT_EQ(read_protected_value(reader, protected_form(writer, "tok")).value, "tok");
}

}  // namespace
}  // namespace zv::testing

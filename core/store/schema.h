#pragma once

namespace zv {

// The schema script run on every start. Every statement is idempotent: it only
// creates what is missing, so a second start changes no data.
inline constexpr const char* kSchemaScript = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA foreign_keys = ON;
PRAGMA synchronous = NORMAL;

CREATE TABLE IF NOT EXISTS local_projects (
  path TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  stack TEXT NOT NULL DEFAULT '',
  git_branch TEXT NOT NULL DEFAULT '',
  file_count INTEGER NOT NULL DEFAULT 0,
  memory_notes TEXT NOT NULL DEFAULT '',
  last_opened_at INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS local_sessions (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  project_path TEXT,
  project_name TEXT,
  model_id TEXT NOT NULL DEFAULT 'auto',
  reasoning_effort TEXT NOT NULL DEFAULT 'auto',
  freedom TEXT NOT NULL DEFAULT 'full',
  pinned INTEGER NOT NULL DEFAULT 0,
  plan_json TEXT NOT NULL DEFAULT '[]',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS local_messages (
  id TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES local_sessions(id) ON DELETE CASCADE,
  role TEXT NOT NULL,
  content TEXT NOT NULL,
  model_id TEXT,
  reasoning_effort TEXT,
  route_meta_json TEXT,
  error TEXT,
  created_at INTEGER NOT NULL
);

CREATE INDEX IF NOT EXISTS idx_local_messages_session_created
  ON local_messages(session_id, created_at ASC);
CREATE INDEX IF NOT EXISTS idx_local_sessions_pinned_updated
  ON local_sessions(pinned DESC, updated_at DESC);

CREATE TABLE IF NOT EXISTS local_kv (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
)sql";

// The full-text index of message contents, kept in step by triggers. It reads
// the texts from local_messages itself (external content), so the words are
// stored once. Run after kSchemaScript; LocalStore::open fills the index from
// the existing messages when it creates it.
inline constexpr const char* kSearchIndexName = "local_messages_fts";
inline constexpr const char* kSearchSchemaScript = R"sql(
CREATE VIRTUAL TABLE IF NOT EXISTS local_messages_fts USING fts5(
  content,
  content = 'local_messages',
  content_rowid = 'rowid',
  tokenize = 'unicode61 remove_diacritics 2'
);

CREATE TRIGGER IF NOT EXISTS local_messages_fts_insert AFTER INSERT ON local_messages BEGIN
  INSERT INTO local_messages_fts (rowid, content) VALUES (new.rowid, new.content);
END;

CREATE TRIGGER IF NOT EXISTS local_messages_fts_delete AFTER DELETE ON local_messages BEGIN
  INSERT INTO local_messages_fts (local_messages_fts, rowid, content)
  VALUES ('delete', old.rowid, old.content);
END;

CREATE TRIGGER IF NOT EXISTS local_messages_fts_update AFTER UPDATE OF content ON local_messages
BEGIN
  INSERT INTO local_messages_fts (local_messages_fts, rowid, content)
  VALUES ('delete', old.rowid, old.content);
  INSERT INTO local_messages_fts (rowid, content) VALUES (new.rowid, new.content);
END;
)sql";

// The files attached to a session, by their path relative to the project
// folder, in the order they were attached. Run after kSchemaScript; a database
// from before attachments simply gains the empty table.
inline constexpr const char* kAttachmentsSchemaScript = R"sql(
CREATE TABLE IF NOT EXISTS local_session_attachments (
  session_id TEXT NOT NULL REFERENCES local_sessions(id) ON DELETE CASCADE,
  path TEXT NOT NULL,
  position INTEGER NOT NULL,
  added_at INTEGER NOT NULL,
  PRIMARY KEY (session_id, path)
);

CREATE INDEX IF NOT EXISTS idx_local_session_attachments_position
  ON local_session_attachments(session_id, position ASC);
)sql";

}  // namespace zv

-- The schema of databases written before the message index existed, kept
-- as it was so that the migration is tested against a real old database.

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

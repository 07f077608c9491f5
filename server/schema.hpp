// The schema as numbered migrations. The statements keep to what SQLite and PostgreSQL both take
// (upserts as ON CONFLICT ... DO UPDATE, CASE for a larger of two, partial indexes, RETURNING);
// the PostgreSQL store's copy differs only where the two spell a type apart: the ids (SQLite's
// INTEGER PRIMARY KEY, PostgreSQL's BIGINT GENERATED ALWAYS AS IDENTITY) and BLOB (BYTEA).
#pragma once

#include <array>

namespace rf::scores {

// Migration N+1 is migrations[N]; schema_version holds the last one applied.
inline constexpr std::array<const char*, 1> migrations = {
    R"sql(
CREATE TABLE players (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,  -- the name in lower case: names are unique without case
  token_hash TEXT NOT NULL UNIQUE, -- SHA-256 of the token; the token itself is never kept
  created_at BIGINT NOT NULL
);
CREATE TABLE rounds (
  id INTEGER PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players (id),
  sha256 TEXT NOT NULL UNIQUE,
  replay BLOB NOT NULL,
  received_at BIGINT NOT NULL,
  status TEXT NOT NULL DEFAULT 'queued',
  reason TEXT NOT NULL DEFAULT '',
  claimed_until BIGINT NOT NULL DEFAULT 0,
  autoplay INTEGER NOT NULL DEFAULT 0,
  points DOUBLE PRECISION,
  round_time DOUBLE PRECISION,
  bots_deactivated DOUBLE PRECISION,
  coins_collected DOUBLE PRECISION
);
CREATE INDEX rounds_queue ON rounds (id) WHERE status = 'queued';
CREATE INDEX rounds_by_player ON rounds (player_id, id);
-- One row per board, period, period key and player: the player's value there.
CREATE TABLE board_entries (
  board TEXT NOT NULL,
  period TEXT NOT NULL,
  period_key TEXT NOT NULL,
  player_id BIGINT NOT NULL REFERENCES players (id),
  value DOUBLE PRECISION NOT NULL,
  PRIMARY KEY (board, period, period_key, player_id)
);
CREATE INDEX board_entries_by_value ON board_entries (board, period, period_key, value, player_id);
-- How many players of a board's period stand in each value bucket (boards.hpp): ranks from it.
CREATE TABLE board_buckets (
  board TEXT NOT NULL,
  period TEXT NOT NULL,
  period_key TEXT NOT NULL,
  bucket BIGINT NOT NULL,
  players BIGINT NOT NULL,
  PRIMARY KEY (board, period, period_key, bucket)
);
CREATE TABLE achievements (
  player_id BIGINT NOT NULL REFERENCES players (id),
  achievement TEXT NOT NULL,
  percent DOUBLE PRECISION NOT NULL,
  proven INTEGER NOT NULL DEFAULT 0, -- a verified round shows it earned
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, achievement)
);
CREATE TABLE score_claims (
  id INTEGER PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players (id),
  board TEXT NOT NULL,
  value DOUBLE PRECISION NOT NULL,
  received_at BIGINT NOT NULL
);
)sql",
};

} // namespace rf::scores

#pragma once
// The source an event prize is paid in.
enum class SourceType { None = 0, Coin = 1, Medal = 2 };

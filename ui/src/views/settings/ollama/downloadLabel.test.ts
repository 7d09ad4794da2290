import { describe, expect, it } from "vitest";

import { translateIn, type Locale, type TextKey } from "../../../i18n";
import type { PullProgress } from "../../../models/ollamaTypes";
import { downloadLabel } from "./downloadLabel";
import { formatDuration } from "./pullFiguresText";

const progress = (status: string, percent?: number): PullProgress => ({
  status,
  label: "",
  done: false,
  ...(percent === undefined ? {} : { percent }),
});
const figures = {
  completed: 3_200_000_000,
  total: 4_700_000_000,
  bytesPerSecond: 12_000_000,
  secondsLeft: 125,
};
// Languages differ in which space separates a number from its unit; the words are what matter here.
const label = (locale: Locale, ...args: Parameters<typeof downloadLabel>) =>
  downloadLabel(args[0], args[1], locale, (key: TextKey) => translateIn(locale, key)).replace(
    /[\u00a0\u202f]/g,
    " ",
  );

describe("downloadLabel", () => {
  it("shows percent, sizes, speed and time left in the interface's language", () => {
    expect(label("ru", progress("pulling 1234", 68), figures, "ru", () => "")).toBe(
      "68% · 3,2 ГБ из 4,7 ГБ · 12 МБ/c · осталось 2 мин 5 с",
    );
    expect(label("en", progress("pulling 1234", 68), figures, "en", () => "")).toBe(
      "68% · 3.2 GB of 4.7 GB · 12 MB/s · 2 min 5 sec left",
    );
  });

  it("leaves out the speed and time left until they are known", () => {
    const early = { ...figures, bytesPerSecond: null, secondsLeft: null };
    expect(label("de", progress("pulling 1234", 1), early, "de", () => "")).toBe(
      "1% · 3,2 GB von 4,7 GB",
    );
  });

  it.each([
    ["connecting", "Подключение…"],
    ["pulling manifest", "Подготовка загрузки…"],
    ["verifying sha256 digest", "Проверка файлов…"],
    ["writing manifest", "Завершение…"],
    ["success", "Завершение…"],
  ])("says what the runtime does without sizes: %s", (status, text) => {
    expect(label("ru", progress(status), null, "ru", () => "")).toBe(text);
  });
});

describe("formatDuration", () => {
  it.each([
    [0, "0 с"],
    [59.2, "1 мин"],
    [60, "1 мин"],
    [61, "1 мин 1 с"],
    [3600, "1 ч"],
    [3661, "1 ч 1 мин"],
  ])("%s seconds read %s", (seconds, text) => {
    expect(formatDuration(seconds, "ru").replace(/[\u00a0\u202f]/g, " ")).toBe(text);
  });
});

import { pluralText, textGroup } from "../../i18n";

const START_TEXT = textGroup("start");

/**
 * The file-count chip of a project row: "Папка" when nothing was counted, else
 * the number with the plural of "file" in the current language.
 *
 * @example fileCountLabel(22) // "22 файла"
 * @example fileCountLabel(112) // "112 файлов"
 */
export function fileCountLabel(count: number): string {
  if (!(count > 0)) return START_TEXT.folder;
  return pluralText(START_TEXT.files, count);
}

/**
 * The file-count chip of a project row: "Папка" when nothing was counted, else
 * the number with the Russian plural of "файл".
 *
 * @example fileCountLabel(22) // "22 файла"
 * @example fileCountLabel(112) // "112 файлов"
 */
export function fileCountLabel(count: number): string {
  if (!(count > 0)) return "Папка";
  const lastTwo = count % 100;
  const last = count % 10;
  if (last === 1 && lastTwo !== 11) return `${count} файл`;
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return `${count} файла`;
  return `${count} файлов`;
}

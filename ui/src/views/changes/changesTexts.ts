// The changes list and dialog speak Russian in every interface language:
// these texts have no keys in the localisation table.
export const CHANGES_TEXT = {
  notRepo: "Активная папка не является Git-репозиторием.",
  cleanBranch: "Ветка",
  cleanTail: "чиста — изменённых файлов нет.",
  title: "Изменения Git",
  allChanges: "Все изменения",
  openInIde: "Открыть в IDE",
  refresh: "Обновить diff",
  close: "Закрыть",
  loading: "Загрузка изменений…",
  binaryLabel: "Двоичный файл",
  binaryNote: "Двоичные файлы не сравниваются построчно.",
  diffArea: "Diff",
} as const;

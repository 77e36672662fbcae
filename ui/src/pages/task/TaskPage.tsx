// Stand-in for the scheduled-task page, until the task client is built.
export function TaskPage() {
  return <div data-testid="task-page" />;
}

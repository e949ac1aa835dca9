# Date parts and calendar arithmetic (no Qt); the date edit and calendar pop-up forms (Qt).
